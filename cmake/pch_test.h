// The shared header with what nearly every test file adds to it, precompiled once for every test program
// and the test support. Each file still includes what it uses, so it compiles without this header too.
#pragma once
#include "pch.h"
#include <QTest>
#include <gtest/gtest.h>
