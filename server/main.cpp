#include "platform/StopSignals.h"
#include "server/QuillmoorServer.h"
#include "server/core/ServerLog.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <malloc.h>

namespace {

const QList<int> stopSignalNumbers{SIGTERM, SIGINT};
// Blocks at least this large (request bodies, pages of answers) get mappings of their own,
// which go back to the system as soon as they are freed. A fixed threshold keeps the
// allocator from raising it after the first large block is freed, which would keep later
// ones in its heaps; smaller blocks, which come and go often, stay there.
constexpr int ownMappingBytes = 4 * 1024 * 1024;

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, ownMappingBytes);
    StopSignals::block(stopSignalNumbers);
    // A peer that goes away mid-answer must not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("quillmoor-server"));

    QString error;
    const std::optional<ServerOptions> options =
        ServerOptions::parse(QCoreApplication::arguments(), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    try {
        QuillmoorServer server(*options, systemClock());
        const quint16 port = server.listen();
        if (port == 0) {
            std::fprintf(stderr, "quillmoor-server: cannot listen on %s:%u\n",
                         qPrintable(options->listenAddress.toString()), options->port);
            return 1;
        }
        const StopSignals stopSignals(stopSignalNumbers, [&server](int signal) {
            qCInfo(serverLog, "stopping on signal %d", signal);
            server.stop([] { QCoreApplication::quit(); });
        });
        if (!stopSignals.isWatching())
            qCWarning(serverLog, "SIGTERM and SIGINT cannot be watched; they stop at once");
        std::printf("quillmoor-server listening on %s:%u\n",
                    qPrintable(options->listenAddress.toString()), port);
        std::fflush(stdout);
        return QCoreApplication::exec();
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "quillmoor-server: %s\n", failure.what());
        return 1;
    }
}
