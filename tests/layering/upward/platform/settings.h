#pragma once

#include "capturething.h"
