#include <gtest/gtest.h>
#include "common/text.h"
TEST(Text, Cuts) { Text<3> t("abcdef"); EXPECT_TRUE(t == "abc"); }
