// The whole door author's interface of the kit in one include.
#pragma once

#include "kovi/box.h"
#include "kovi/colours.h"
#include "kovi/files.h"
#include "kovi/format.h"
#include "kovi/hot_key_menu.h"
#include "kovi/input.h"
#include "kovi/keys.h"
#include "kovi/lightbar.h"
#include "kovi/line_editor.h"
#include "kovi/menu_item.h"
#include "kovi/output.h"
#include "kovi/program.h"
#include "kovi/session.h"
#include "kovi/supervise.h"
#include "kovi/text.h"
