#pragma once

// The download failures moved down to the platform layer with the transfer that reports them.
#include "pellumar/platform/network/VerifiedModelDownloadError.h"
