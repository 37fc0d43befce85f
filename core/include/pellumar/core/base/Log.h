#pragma once

#include <QLoggingCategory>

// Every log channel of the application has the production bundle identifier as its subsystem and
// a category that names the area, e.g. "com.pellumar.app.DictationPerformance".
#define PELLUMAR_LOG_SUBSYSTEM "com.pellumar.app"

#define PELLUMAR_DECLARE_LOG_CATEGORY(name) Q_DECLARE_LOGGING_CATEGORY(name)
#define PELLUMAR_LOG_CATEGORY(name, area) Q_LOGGING_CATEGORY(name, PELLUMAR_LOG_SUBSYSTEM "." area)
