#pragma once

#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>

// Who goes next on the workers. Requests wait in one queue across addresses, and a free
// worker takes the request whose /48 (an IPv4 address stands alone), then whose address, has
// fewest running, then the one a fair queue of the workers' time would see finish first: it
// starts once its /48 and its address have had their share for what they used, and takes what
// its address's requests of its kind took before. So a request of an address with nothing
// running goes before the next of one already served, and one that asks for little is not
// kept behind many that ask for much. An address's small requests (no large body, no large
// answer) and its large ones take turns apart, a quarter of the workers at most each, one
// large at a time per account; large answers are built on half the workers at most, so that
// the other requests always find one free. Used on one thread.
class WorkerTurns
{
public:
    enum class Lane { Small, Large };

    struct Turn
    {
        QString address;
        QString site;
        QString account;
        Lane lane = Lane::Small;
        // Whether its answer may be large (a page, a picture, an article); only in the large
        // lane.
        bool build = false;
    };

    explicit WorkerTurns(int workers);

    // Runs start when a worker is free for the turn: at once, or when a turn ends.
    void take(const Turn &turn, std::function<void()> start);
    // The request that took the turn is done with its worker, which it held so long.
    void end(const Turn &turn, std::chrono::steady_clock::duration worked);
    // Starts nothing more, and lets go of what waits.
    void close();

private:
    struct Waiting
    {
        Turn turn;
        quint64 arrival = 0;
        std::function<void()> start;
    };
    // What an address used of the workers: the fair queue's time by which it has had its
    // share, and what its small and its large requests take, as they went lately.
    struct History
    {
        double finish = 0;
        double expected[2] = {0, 0};
    };
    struct Address
    {
        History history;
        int lanes[2] = {0, 0};          // running, by lane
        std::map<QString, int> largeBy; // by account
        std::deque<Waiting> waiting[2];

        int running() const { return lanes[0] + lanes[1]; }
        bool idle() const;
    };
    struct Site
    {
        int running = 0;
        double finish = 0;
    };
    struct Choice
    {
        std::map<QString, Address>::iterator address;
        std::deque<Waiting>::iterator waiting;
        Lane lane = Lane::Small;
    };

    void dispatch();
    std::optional<Choice> next();
    // The address's first request of the lane that may start now, or the lane's end.
    std::deque<Waiting>::iterator startable(Address &address, Lane lane);
    void start(const Choice &choice);
    // The fair queue's time at which the address's next request may start.
    double startTag(const Address &address, const Site &site) const;
    void remember(std::map<QString, Address>::iterator address);

    const int m_workers;
    const int m_perAddress;
    const int m_builds;
    // Addresses with requests running or waiting, and what idle ones used.
    std::map<QString, Address> m_addresses;
    std::map<QString, History> m_remembered;
    std::map<QString, Site> m_sites;
    // The fair queue's time: the start tag of the latest start.
    double m_virtualTime = 0;
    int m_running = 0;
    int m_buildsRunning = 0;
    quint64 m_arrivals = 0;
    bool m_dispatching = false;
    bool m_closed = false;
};
