/*
 * Slices the host out of an address by hand, without normalising it, and returns a view into the
 * caller's string.
 */
#include "base/WrittenHost.h"

QStringView writtenHost(QStringView address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0 || !address.sliced(colon + 1).startsWith(u"//"))
        return {};
    QStringView authority = address.sliced(colon + 3);
    for (qsizetype index = 0; index < authority.size(); ++index) {
        const QChar c = authority[index];
        if (c == u'/' || c == u'?' || c == u'#') {
            authority.truncate(index);
            break;
        }
    }
    // With no '@', lastIndexOf gives -1 and the slice starts at 0; otherwise everything up to the
    // last '@' is dropped as user information.
    authority = authority.sliced(authority.lastIndexOf(u'@') + 1);
    if (authority.startsWith(u'[')) {
        const qsizetype close = authority.indexOf(u']');
        return close < 0 ? QStringView() : authority.sliced(1, close - 1);
    }
    const qsizetype port = authority.indexOf(u':');
    return port < 0 ? authority : authority.first(port);
}
