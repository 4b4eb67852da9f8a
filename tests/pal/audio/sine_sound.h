// The sine sounds of the audio tests (written at test time by libsndfile).
#pragma once

#include "tools/sound_fixtures.h"
