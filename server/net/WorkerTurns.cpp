/*
 * Chooses which waiting request each free worker runs. take queues a request under its address,
 * restoring any remembered history, then dispatch starts requests while workers are free, asking
 * next each time for the best-ranked startable one. end charges the measured cost to the address
 * and the site, releases their counts and dispatches again. The fair queue's virtual time is
 * shared by all addresses and only moves forward at each start. Addresses that fall idle leave
 * m_addresses, and their history is kept in m_remembered.
 */
#include "server/net/WorkerTurns.h"

#include <algorithm>
#include <tuple>

namespace {

// Each request counts for at least this much of a worker's time.
constexpr double leastWorkSeconds = 0.001;
// Idle addresses whose use is remembered, beyond which those the others have caught up with
// are forgotten first, then all: an address forgotten starts afresh.
constexpr std::size_t rememberedAddresses = 16384;

// Small maps to 0 and Large to 1; these index lanes, waiting and expected.
int laneIndex(WorkerTurns::Lane lane)
{
    return lane == WorkerTurns::Lane::Large ? 1 : 0;
}

} // namespace

// With 10 workers an address may run 2 per lane and builds may use 5; with 3 workers both caps
// floor to 1.
WorkerTurns::WorkerTurns(int workers)
    : m_workers(std::max(1, workers))
    , m_perAddress(std::max(1, workers / 4))
    , m_builds(std::max(1, workers / 2))
{}

bool WorkerTurns::Address::idle() const
{
    return running() == 0 && waiting[0].empty() && waiting[1].empty();
}

void WorkerTurns::take(const Turn &turn, std::function<void()> start)
{
    // After close, a new turn's start is dropped without being run.
    if (m_closed)
        return;
    auto [address, added] = m_addresses.try_emplace(turn.address);
    // A returning address takes up its remembered finish and expected costs rather than starting
    // from zero.
    if (added) {
        if (const auto known = m_remembered.find(turn.address); known != m_remembered.end()) {
            address->second.history = known->second;
            m_remembered.erase(known);
        }
    }
    // The arrival number breaks ties in the rank, so the earlier request wins.
    address->second.waiting[laneIndex(turn.lane)].push_back({turn, ++m_arrivals, std::move(start)});
    dispatch();
}

void WorkerTurns::end(const Turn &turn, std::chrono::steady_clock::duration worked)
{
    const auto found = m_addresses.find(turn.address);
    if (found == m_addresses.end())
        return;
    Address &address = found->second;
    const double cost = std::max(leastWorkSeconds, std::chrono::duration<double>(worked).count());
    double &expected = address.history.expected[laneIndex(turn.lane)];
    // Halves toward each new cost. For example, expected 0.2 with a cost of 0.04 becomes 0.12; the
    // first cost is taken as is.
    expected = expected == 0 ? cost : (expected + cost) / 2;
    address.history.finish += cost;
    --address.lanes[laneIndex(turn.lane)];
    // The entry goes at zero, so contains in startable means that account has a large request
    // running.
    if (turn.lane == Lane::Large && --address.largeBy[turn.account] == 0)
        address.largeBy.erase(turn.account);
    Site &site = m_sites[turn.site];
    --site.running;
    site.finish += cost;
    --m_running;
    if (turn.build)
        --m_buildsRunning;
    if (address.idle())
        remember(found);
    dispatch();
}

void WorkerTurns::close()
{
    m_closed = true;
    for (auto &[key, address] : m_addresses) {
        address.waiting[0].clear();
        address.waiting[1].clear();
    }
}

void WorkerTurns::dispatch()
{
    // A start may end its turn at once (a request refused before it is built): that end
    // leaves the choosing to the loop already running.
    if (m_dispatching)
        return;
    m_dispatching = true;
    // Stops when every worker is busy or when no address has a request that may start.
    while (m_running < m_workers) {
        const std::optional<Choice> choice = next();
        if (!choice)
            break;
        start(*choice);
    }
    m_dispatching = false;
}

std::optional<WorkerTurns::Choice> WorkerTurns::next()
{
    using Rank = std::tuple<int, int, double, quint64>;
    std::optional<Choice> best;
    Rank bestRank;
    for (auto address = m_addresses.begin(); address != m_addresses.end(); ++address) {
        for (const Lane lane : {Lane::Small, Lane::Large}) {
            const auto waiting = startable(address->second, lane);
            if (waiting == address->second.waiting[laneIndex(lane)].end())
                continue;
            const Site &site = m_sites[waiting->turn.site];
            const double finish =
                startTag(address->second, site) + address->second.history.expected[laneIndex(lane)];
            // Compared in order: fewer running on the site first, then fewer on the address, then
            // the earlier estimated finish, then the earlier arrival. A site with 0 running beats
            // one with 2, whatever the finish.
            const Rank rank{site.running, address->second.running(), finish, waiting->arrival};
            if (!best || rank < bestRank) {
                best = Choice{address, waiting, lane};
                bestRank = rank;
            }
        }
    }
    return best;
}

std::deque<WorkerTurns::Waiting>::iterator WorkerTurns::startable(Address &address, Lane lane)
{
    std::deque<Waiting> &waiting = address.waiting[laneIndex(lane)];
    // Per-address cap per lane; a full lane waits while the other lane may still start.
    if (waiting.empty() || address.lanes[laneIndex(lane)] >= m_perAddress)
        return waiting.end();
    if (lane == Lane::Small)
        return waiting.begin();
    // With builds full, build requests are skipped, but a non-build large request behind them may
    // still start.
    const bool buildsFull = m_buildsRunning >= m_builds;
    // An account's large request waits for its one before; another account's may pass it.
    return std::find_if(waiting.begin(), waiting.end(), [&](const Waiting &request) {
        return !address.largeBy.contains(request.turn.account) &&
               !(buildsFull && request.turn.build);
    });
}

void WorkerTurns::start(const Choice &choice)
{
    Address &address = choice.address->second;
    // Moved out before the erase, which invalidates choice.waiting.
    Waiting starting = std::move(*choice.waiting);
    address.waiting[laneIndex(choice.lane)].erase(choice.waiting);
    Site &site = m_sites[starting.turn.site];
    // What it uses counts from here: an address that was idle has no time saved up.
    m_virtualTime = std::max(m_virtualTime, startTag(address, site));
    address.history.finish = std::max(address.history.finish, m_virtualTime);
    site.finish = std::max(site.finish, m_virtualTime);
    ++site.running;
    ++address.lanes[laneIndex(choice.lane)];
    if (choice.lane == Lane::Large)
        ++address.largeBy[starting.turn.account];
    ++m_running;
    if (starting.turn.build)
        ++m_buildsRunning;
    // Runs last, once the counts are taken, because start may call end at once and undo them.
    starting.start();
}

double WorkerTurns::startTag(const Address &address, const Site &site) const
{
    return std::max({m_virtualTime, address.history.finish, site.finish});
}

void WorkerTurns::remember(std::map<QString, Address>::iterator address)
{
    // Saved before the erase, which invalidates the iterator.
    m_remembered[address->first] = address->second.history;
    m_addresses.erase(address);
    if (m_remembered.size() <= rememberedAddresses)
        return;
    // Histories the virtual time has caught up with are dropped; start would raise them to it
    // anyway.
    std::erase_if(m_remembered,
                  [this](const auto &entry) { return entry.second.finish <= m_virtualTime; });
    std::erase_if(m_sites, [this](const auto &entry) {
        return entry.second.running == 0 && entry.second.finish <= m_virtualTime;
    });
    // Clears all histories if the cap still holds after the pruning.
    if (m_remembered.size() > rememberedAddresses)
        m_remembered.clear();
}
