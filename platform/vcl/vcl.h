// The whole widget framework stand-in.
#pragma once

#include "platform/vcl/buttons.h"
#include "platform/vcl/classes.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/controls.h"
#include "platform/vcl/datetime.h"
#include "platform/vcl/description.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/filectrl.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/stdctrls.h"
#include "platform/vcl/sysutils.h"
