// The whole door author's interface of the kit in one include.
#pragma once

#include "kovi/colours.h"
#include "kovi/files.h"
#include "kovi/hooks.h"
#include "kovi/input.h"
#include "kovi/keys.h"
#include "kovi/output.h"
#include "kovi/program.h"
#include "kovi/session.h"
#include "kovi/stop.h"
#include "kovi/supervise.h"
#include "kovi/text.h"
