// Writes an image as an 8-bit PNG whose rows carry no filter: RGBA, or RGB
// for an image without an alpha channel.
//
// The editor decodes every skin image it shows while it starts. A toolkit's
// PNG writer picks a filter for each row, mostly the predictive one, whose
// undoing costs the reader more than the inflating itself. Rows without a
// filter, deflated at the highest level, decode about three times faster and
// come out smaller for these flat drawings.
#pragma once

#include <QImage>
#include <QString>

namespace UnfilteredPng {

bool write(const QImage &image, const QString &path);

} // namespace UnfilteredPng
