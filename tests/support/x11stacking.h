#pragma once

#include "x11/x11windowhints.h"
#include "x11/xcbconnection.h"

#include <QList>

namespace X11TestSupport {

// The root's children bottom to top, as the server stacks them, managed or not.
inline QList<quint32> rootChildrenBottomToTop()
{
    XcbConnection* x11 = X11WindowHints::connection();
    if (x11 == nullptr)
        return {};
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(x11->get(), xcb_query_tree(x11->get(), x11->root()), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return QList<quint32>(children, children + xcb_query_tree_children_length(tree.get()));
}

// Whether the window's top-level (its frame when managed) lies directly below the other's.
inline bool stackedDirectlyBelow(quint32 window, quint32 other)
{
    const QList<quint32> order = rootChildrenBottomToTop();
    const qsizetype below = order.indexOf(X11WindowHints::topLevelOf(window));
    return below >= 0 && below + 1 == order.indexOf(X11WindowHints::topLevelOf(other));
}

}
