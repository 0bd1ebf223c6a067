#pragma once
#include "data/tablestate.h"
#include <QIcon>
#include <QPixmap>

// The 48x48 pictures of the table states.
namespace TableState {
// Picture of a state: free, reserved, occupied, out of service; any other state the "other" one.
QIcon icon(int status);
QPixmap pixmap(int status, int size = 48);
}
