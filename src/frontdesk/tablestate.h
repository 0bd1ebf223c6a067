#pragma once
#include <QIcon>
#include <QPixmap>
#include <QString>

// Table states (t_czInfo.F_status) with their words and 48x48 pictures.
namespace TableState {
enum Code { Free = 0, Reserved = 1, Occupied = 2, OutOfService = 3 };
// 0 "空桌", 1 "预订", 2 "占用", 3 "停用", any other "其他".
QString word(int status);
// The word the board's icon captions use: 1 "预订", 2 "占用", 3 "停用", any other "空桌".
QString captionWord(int status);
// Picture of a state: free, reserved, occupied, out of service; any other state the "other" one.
QIcon icon(int status);
QPixmap pixmap(int status, int size = 48);
}
