#pragma once
#include <QString>

// Table states (t_czInfo.F_status) and their words. Their pictures are in widgets/tableicons.h.
namespace TableState {
enum Code : int { Free = 0, Reserved = 1, Occupied = 2, OutOfService = 3 };
// 0 "空桌", 1 "预订", 2 "占用", 3 "停用", any other "其他".
QString word(int status);
// The word the board's icon captions use: 1 "预订", 2 "占用", 3 "停用", any other "空桌".
QString captionWord(int status);
}
