// GoogleTest main for the tests without windows. It takes the regional
// settings of the environment, as every desktop program (and Qt's
// application object) does, so that a run under LANG=pt_BR.UTF-8 finds any
// conversion of data that follows the process's locale.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char **argv) {
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
