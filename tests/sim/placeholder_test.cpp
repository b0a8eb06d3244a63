// Simulator tests.
#include <gtest/gtest.h>
