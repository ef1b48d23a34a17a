// The host of the Qt tests' precompiled header.
