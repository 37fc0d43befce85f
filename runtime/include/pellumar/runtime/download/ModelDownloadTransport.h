#pragma once

// The transport settings moved down to the platform layer, where every module that downloads can
// use the one QtNetwork transfer.
#include "pellumar/platform/network/ModelDownloadTransport.h"
