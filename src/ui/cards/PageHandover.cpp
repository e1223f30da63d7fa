#include "ui/cards/PageHandover.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

void PageHandover::toThread(QTextDocument &page, QThread *thread)
{
    // Setting a layout's font again empties its cache of font engines and keeps its lines.
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
        block.layout()->setFont(block.layout()->font());
    page.moveToThread(thread);
}
