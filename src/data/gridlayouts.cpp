/*
 * Stores grid column layouts in cfg_Grid. load turns each row of a named layout into a
 * GridColumnSetting, in F_Order order. saveColumn updates one column's row.
 */
#include "data/gridlayouts.h"

namespace GridLayouts {

SqlValue<QList<GridColumnSetting>> load(const QString& layoutName)
{
    // Rows with an empty field name are skipped. The layout name is compared as given here, but
    // lowercased on both sides in saveColumn.
    return Sql::rows<GridColumnSetting>(
        "Select * from cfg_Grid Where (F_name = ? and F_fieldname <> '') order by F_Order", {layoutName},
        [](const QSqlQuery& q) {
            GridColumnSetting c;
            c.field = q.value("F_FieldName").toString().trimmed();
            c.caption = q.value("F_Caption").toString();
            c.width = q.value("F_Width").toInt();
            c.visible = q.value("F_Visible").toInt() != 0;
            c.readOnly = q.value("F_ReadOnly").toInt() != 0;
            c.displayFormat = q.value("F_DisplayFormat").toString();
            c.footerValue = q.value("F_FooterValue").toString();
            c.footerType = q.value("F_FooterType").toInt();
            // A NULL alignment becomes -1, the struct's unset value, while a stored 0 stays 0.
            c.alignment = q.value("F_Alignment").isNull() ? -1 : q.value("F_Alignment").toInt();
            return c;
        });
}

SqlStatus saveColumn(const QString& layoutName, int order, const GridColumnSetting& c, bool byCaption)
{
    QString sql = "update cfg_grid set F_caption = ?,F_width = ?,F_readonly = ?,F_visible = ?,F_order = ?,"
                  "F_alignMent = ?,F_displayFormat = ?,F_footerValue = ?,F_footerType = ? "
                  "where (lower(F_name) = ? and F_fieldname = ?)";
    QVariantList params{c.caption, c.width, c.readOnly ? 1 : 0, c.visible ? 1 : 0, order, c.alignment,
                        c.displayFormat, c.footerValue, c.footerType, layoutName.toLower(), c.field};
    // The caption is both written and matched, so only a row already holding it is updated. A
    // caption cannot be renamed this way.
    if (byCaption) {
        sql += " and F_caption = ?";
        params << c.caption;
    }
    return Sql::exec(sql, params);
}
}
