// A save written while the shop is buying is never half a purchase: a child process buys in a
// loop through the shop and is killed at varying moments; the file it leaves must hold the
// player data after a whole number of purchases.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "garage/garage_shop_rules.h"
#include "playerdata/saving_helpers.h"
#include "shop_fixture.h"

namespace zx::test {
namespace {

using SavingHelpers::ExtensionMethods;

constexpr int kStartCoins = 100000, kStartNotes = 5000;
constexpr int kMoments = 8;

// Coins, notes and the three bought kinds' levels: what a purchase changes.
struct Holding {
  int coins = 0, notes = 0;
  std::vector<int32_t> engines, exhausts, tires;
  bool operator==(const Holding&) const = default;
};

std::string Describe(const Holding& h) {
  auto list = [](const std::vector<int32_t>& l) { return LocalDataManager::ArrayToString(l); };
  return std::to_string(h.coins) + " coins, " + std::to_string(h.notes) + " notes, engines " + list(h.engines) +
         ", exhausts " + list(h.exhausts) + ", tires " + list(h.tires);
}

struct Step {
  int kind, part;
};

// Upgrades of the first engine between buying, then upgrading, the second pipe and tyre set:
// coins and notes both move.
std::vector<Step> Plan() {
  std::vector<Step> plan;
  for (int i = 0; i < 10; ++i) {
    plan.push_back({0, 0});
    plan.push_back({1, 1});
    plan.push_back({2, 1});
  }
  return plan;
}

// What the player holds after each number of purchases, worked out on player data alone.
std::vector<Holding> Expected(const std::vector<Step>& plan) {
  PlayerDataManager p;
  p.InitCarData();
  p.CalculatePartPrices();
  p.coins = kStartCoins;
  p.notes = kStartNotes;
  auto now = [&] { return Holding{p.coins, p.notes, p.engineUpgradeStatus, p.exhaustUpgradeStatus, p.tireUpgradeStatus}; };
  std::vector<Holding> after{now()};
  for (const Step& s : plan) {
    EXPECT_TRUE(garage::BuyPart(p, s.kind, s.part, false).done);
    after.push_back(now());
  }
  return after;
}

std::optional<Holding> ReadHolding(const std::filesystem::path& file) {
  auto pairs = LocalDataManager::Decode(ReadFile(file));
  if (!pairs) return std::nullopt;
  SavingHelpers::Dictionary d;
  for (auto& [k, v] : pairs.value()) d[k] = v;
  auto number = [&](const char* key) {
    auto n = ExtensionMethods::ParseInt(d[key]);
    return n ? n.value() : -1;
  };
  auto list = [&](const char* key) {
    auto l = ExtensionMethods::ParseArray<int32_t>(d[key]);
    return l ? l.value() : std::vector<int32_t>{};
  };
  return Holding{number("coins"), number("notes"), list("engineUpgradeStatus"), list("exhaustUpgradeStatus"),
                 list("tireUpgradeStatus")};
}

// Buys the plan through the shop, one byte down the pipe after each purchase (and its save).
[[noreturn]] void BuyInALoop(GarageShop& shop, const std::vector<Step>& plan, int ack) {
  for (const Step& s : plan) {
    if (!shop.IsOpen() || shop.shopType != s.kind) shop.ToggleShop(s.kind);
    shop.SelectPart(s.part);
    shop.Buy();
    char done = 1;
    if (write(ack, &done, 1) != 1) _exit(2);
  }
  _exit(0);
}

// Waits for `count` purchases of the child and says how long the last one took; none when it
// stopped or went quiet first.
std::optional<std::chrono::steady_clock::duration> AwaitPurchases(int pipe, int count) {
  auto last = std::chrono::steady_clock::now(), before = last;
  for (int got = 0; got < count; ++got) {
    pollfd fd{pipe, POLLIN, 0};
    char byte = 0;
    if (poll(&fd, 1, 20000) != 1 || read(pipe, &byte, 1) != 1) return std::nullopt;
    before = last;
    last = std::chrono::steady_clock::now();
  }
  return last - before;
}

TEST_F(ShopTest, AKilledPurchaseLeavesASaveOfWholePurchases) {
  player().coins = kStartCoins;
  player().notes = kStartNotes;
  const std::vector<Step> plan = Plan();
  const std::vector<Holding> expected = Expected(plan);
  const std::filesystem::path file = LocalDataManager::FilePath();
  for (int round = 0; round < 3 * kMoments; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::error_code ec;
    std::filesystem::remove(file, ec);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      BuyInALoop(*shop, plan, fds[1]);
    }
    close(fds[1]);
    const int purchases = 2 + (round * 7) % 24;
    auto took = AwaitPurchases(fds[0], purchases);
    // Somewhere else in the next purchase each round: a busy wait of a share of the last one.
    auto until = std::chrono::steady_clock::now() + (took ? *took : std::chrono::steady_clock::duration{}) *
                                                        (round % kMoments) / kMoments;
    while (std::chrono::steady_clock::now() < until) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(took.has_value()) << "the child stopped buying";

    std::optional<Holding> saved = ReadHolding(file);
    ASSERT_TRUE(saved.has_value()) << "the save reads back";
    auto whole = std::find(expected.begin(), expected.end(), *saved);
    ASSERT_NE(whole, expected.end()) << "not a whole number of purchases: " << Describe(*saved);
    // The child runs ahead of the pipe, so it may have made more.
    EXPECT_GE(whole - expected.begin(), purchases);
  }
}

}  // namespace
}  // namespace zx::test
