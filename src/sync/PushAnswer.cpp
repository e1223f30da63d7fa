/*
 * Sorts each clip of a pushed batch by the reply. It builds a set of accepted ids and a map of
 * refusal reasons, then looks up each clip by its id written without braces.
 */
#include "sync/PushAnswer.h"

#include <QHash>
#include <QSet>

PushAnswer PushAnswer::of(const PushResult &reply, const QList<Clip> &batch)
{
    QSet<QString> taken;
    for (const PushResult::Ack &ack : reply.accepted)
        taken.insert(ack.id);
    QHash<QString, QString> refusals;
    for (const PushResult::Reject &reject : reply.rejected)
        refusals.insert(reject.id, reject.reason);

    PushAnswer answer;
    for (const Clip &clip : batch) {
        const QString id = clip.id.toString(QUuid::WithoutBraces);
        const auto refusal = refusals.constFind(id);
        if (refusal == refusals.cend()) {
            // A clip that the reply names in neither list goes into no list at all.
            if (!taken.contains(id))
                continue;
            answer.synced.append(clip);
            answer.deletionTaken = answer.deletionTaken || clip.deletedAt.has_value();
        } else if (*refusal == QLatin1String("stale")) {
            answer.synced.append(clip);
        } else if (*refusal == QLatin1String("over quota") && !clip.deletedAt) {
            answer.waiting.append(clip);
        } else {
            answer.setAside.append(clip);
        }
    }
    return answer;
}
