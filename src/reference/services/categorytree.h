#pragma once
#include "data/sql.h"
#include <QList>
#include <QString>
#include <QStringList>

// The category code tree (t_treecode): codes of three-character segments, a child's code
// beginning with its parent's; F_flag keeps independent trees apart (the goods categories are
// the tree "goodtype"). Each node also stores its path of names, "\\<name>\<name>...".
struct CategoryNode {
    QString code;
    QString name;
    QString likeCode; // F_likecode, the path of names
};

namespace CategoryTree {

// The nodes of one tree in code order.
SqlValue<QList<CategoryNode>> nodes(const QString& tree);

// Where each node of nodes() hangs: the index of its parent node, or -1 for a node directly
// under the tree's root. A node's parent is the nearest node before it with a shorter code; a
// row whose parent row is missing hangs under the nearest shorter node, never beside the root.
QList<int> parents(const QList<CategoryNode>& nodes);

// The path of names from the top level down ("\" then "\<name>" per level): "\\a\b".
QString path(const QStringList& names);
// The path of a new or renamed node under the parent with that path (the root's is "\\").
QString childPath(const QString& parentPath, const QString& name);

enum NewPlace { Sibling = 1, Child = 2 };
// The code of a new sibling of the node with that code, or of a new child of it (the root
// passes ""). An empty code when the parent already has a child 999 (a segment has three
// digits).
SqlValue<QString> nextCode(const QString& code, const QString& tree, NewPlace place);

// Stores a new node.
SqlStatus add(const QString& tree, const CategoryNode& node);
// Gives the node with that code a new name and path.
SqlStatus rename(const QString& tree, const QString& code, const QString& name, const QString& likeCode);
// Deletes the node and every node below it: all codes that begin with its code, in this tree.
SqlStatus removeWithChildren(const QString& tree, const QString& code);
}
