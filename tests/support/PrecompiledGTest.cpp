// The host of the GoogleTest cases' precompiled header.
