/*
 * Declares the log category shared by sources that include this header.
 */
#pragma once

#include "pellumar/core/base/Log.h"

PELLUMAR_DECLARE_LOG_CATEGORY(settingsLog)
