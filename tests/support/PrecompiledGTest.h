// The headers the GoogleTest cases include most, precompiled once for all of
// them: GoogleTest alone is most of such a file's parse time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
