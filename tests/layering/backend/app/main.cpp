#include "x11/backendthing.h"
