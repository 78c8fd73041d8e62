#include "tests/platform/image_fixtures.h"
