#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

// The whole of a file the tests read, such as the program's own layout (MAIN_LAYOUT_FILE).
inline std::string ReadTestFile(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    EXPECT_TRUE(File) << "cannot open " << Path;
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}
