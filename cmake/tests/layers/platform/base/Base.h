#pragma once

#include "platform/kernel/Kernel.h"
