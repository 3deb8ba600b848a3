#pragma once

#include <memory>

namespace zx {

// The platform's in-app review: ask for the review information, then launch the flow with it.
class ReviewFlow {
 public:
  virtual ~ReviewFlow() = default;
  // False when the platform has no review flow to offer now.
  virtual bool RequestReviewInfo() = 0;
  virtual void LaunchReviewFlow() = 0;
  virtual void ForgetReviewInfo() = 0;

  static ReviewFlow& Current();
  static void Use(std::unique_ptr<ReviewFlow> flow);
};

// Desktop stores have no in-app review: nothing opens.
class DesktopReviewFlow : public ReviewFlow {
 public:
  bool RequestReviewInfo() override { return false; }
  void LaunchReviewFlow() override {}
  void ForgetReviewInfo() override {}
};

}  // namespace zx
