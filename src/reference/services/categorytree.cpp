#include "reference/services/categorytree.h"
#include "data/datamodule.h"

namespace CategoryTree {

SqlValue<QList<CategoryNode>> nodes(const QString& tree)
{
    return Sql::rows<CategoryNode>(
        "select F_code,F_name,F_likecode from t_treecode where F_flag = ? order by F_code", {tree},
        [](const QSqlQuery& q) { return CategoryNode{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}; });
}

QList<int> parents(const QList<CategoryNode>& nodes)
{
    QList<int> parentOf;
    // The chain from the top level down to the node before; -1 stands for the root.
    QList<int> chain;
    auto lengthOf = [&nodes](int index) { return index < 0 ? 0 : int(nodes[index].code.size()); };
    for (int i = 0; i < nodes.size(); ++i) {
        const int length = int(nodes[i].code.size());
        while (!chain.isEmpty() && lengthOf(chain.last()) >= length)
            chain.removeLast();
        parentOf << (chain.isEmpty() ? -1 : chain.last());
        chain << i;
    }
    return parentOf;
}

QString path(const QStringList& names)
{
    QString path = "\\";
    for (const QString& name : names)
        path += "\\" + name;
    return path;
}

QString childPath(const QString& parentPath, const QString& name)
{
    QString path = parentPath.trimmed() == QLatin1String("\\\\") ? QStringLiteral("\\\\") + name : parentPath + "\\" + name;
    // Paths begin with two backslashes; joining a root path with "\" would give three.
    return path.replace(QStringLiteral("\\\\\\"), QStringLiteral("\\\\"));
}

SqlValue<QString> nextCode(const QString& code, const QString& tree, NewPlace place)
{
    // The parent's code: the sibling's code without its last segment, or the node's own code.
    const QString parent = place == Sibling ? code.left(qMax(0, code.size() - 3)) : code;
    // Only direct children count: grandchildren are longer, the parent itself shorter.
    const SqlValue<QString> greatest = Sql::text("select Max(F_code) from t_treecode where F_flag = ? "
                                                 "and length(F_code) = ? and substr(F_code, 1, ?) = ?",
                                                 {tree, parent.size() + 3, parent.size(), parent});
    if (!greatest)
        return static_cast<const SqlStatus&>(greatest);
    const QString last = greatest.valueOr(QString());
    if (last.size() < 3)
        return parent + QStringLiteral("001");
    const QString tail = Dm::IncrementDigits(last.right(3));
    // After 999 the segment would wrap to 000 and repeat a code in use: no code is left.
    if (tail == QLatin1String("000"))
        return QString();
    return parent + tail;
}

SqlStatus add(const QString& tree, const CategoryNode& node)
{
    return Sql::exec("insert into t_treecode(F_code,F_name,F_likecode,F_flag) values(?,?,?,?)",
                     {node.code, node.name, node.likeCode, tree});
}

SqlStatus rename(const QString& tree, const QString& code, const QString& name, const QString& likeCode)
{
    return Sql::exec("update t_treecode set F_name = ?, F_likeCode = ? where (F_code = ? and F_flag = ?)",
                     {name, likeCode, code, tree});
}

SqlStatus removeWithChildren(const QString& tree, const QString& code)
{
    return Sql::exec("delete from t_treecode where substr(F_code, 1, ?) = ? and F_flag = ?", {code.size(), code, tree});
}
}
