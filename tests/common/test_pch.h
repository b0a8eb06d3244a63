// The tests' precompiled header: the program's shared heavy headers and
// GoogleTest, compiled once and reused by every test program.
#pragma once

#include "../../cmake/vantrel_pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
