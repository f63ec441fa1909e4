#pragma once
// Umbrella header of the network module.
#include "engine/network/CurlHttpClient.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
