#include "PluginHost.h"

#include <gtest/gtest.h>
