#pragma once

#include "pellumar/core/base/IcuText.h"
