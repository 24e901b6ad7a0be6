/*
 * Entry point that runs the tests against the desktop display.
 */
#include "support/test_environment.h"

int main(int argc, char* argv[])
{
    return nivola::test::runTests(argc, argv, nivola::test::Display::desktop);
}
