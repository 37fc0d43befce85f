/*
 * Declares the settingsLog category, so that files including this share it.
 */
#pragma once

#include "pellumar/core/Log.h"

PELLUMAR_DECLARE_LOG_CATEGORY(settingsLog)
