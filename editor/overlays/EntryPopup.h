#pragma once

#include <QPoint>
#include <QStringList>

class QWidget;

// The popup list of the overlays' choosers (ports, hosts): entries padded
// with blanks to one width, opened at a point of the owner and kept on the
// screen. Returns the index picked, or -1.
int runEntryPopup(QWidget *owner, const QStringList &entries, const QPoint &place);
