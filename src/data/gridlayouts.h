#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>

// The stored column layouts of the grids (cfg_Grid): one row per column of a named layout.
struct GridColumnSetting {
    QString field;         // F_FieldName
    QString caption;       // F_Caption
    int width = 80;        // F_Width
    bool visible = true;   // F_Visible
    bool readOnly = true;  // F_ReadOnly
    QString displayFormat; // F_DisplayFormat
    QString footerValue;   // F_FooterValue
    int footerType = 0;    // F_FooterType
    int alignment = -1;    // F_Alignment; -1 when not set
};

namespace GridLayouts {
// The columns of the named layout that name a field, in their stored order.
SqlValue<QList<GridColumnSetting>> load(const QString& layoutName);
// Writes the column's settings and its place into the layout's row for the field. Two columns
// showing one field are told apart by their captions (byCaption).
SqlStatus saveColumn(const QString& layoutName, int order, const GridColumnSetting& column, bool byCaption);
}
