#pragma once
#include <QString>

// Picture kind of a file name by its extension, letter case ignored:
// ".bmp" 1, ".jpg"/".jpeg" 2, ".gif" 3, anything else 0.
int PictureKind(const QString& fileName);
