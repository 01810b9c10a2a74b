#pragma once

#include <gdk/gdk.h>

#include "platform/window_messages.h"

namespace platform::gtk {

// The virtual-key number of a GDK key value; 0 for keys the launcher has no number for.
WPARAM VirtualKeyOf(guint keyval);

}  // namespace platform::gtk
