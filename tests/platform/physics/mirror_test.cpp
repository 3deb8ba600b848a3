#include "physics_fixture.h"

namespace zx::test {
namespace {

// A collider off the centre of a mirrored object (scale -1 along x) sits on the mirrored side,
// where its mesh is drawn, standing alone or as part of a body.
TEST_F(PhysicsTest, AMirroredObjectsColliderCentreIsMirroredToo) {
  for (bool body : {false, true}) {
    SCOPED_TRACE(body ? "part of a body" : "standing");
    GameObject* o = Object(body ? "leafBody" : "leaf", {body ? 100.0f : 0.0f, 0, 0});
    o->transform().localScale = {-1, 1, 1};
    AddBox(o, {2, 1, 2})->center = {4, 0, 0};
    if (body) {
      auto* rb = o->AddComponent<Rigidbody>();
      rb->isKinematic = true;
    }
    Steps(1);
    float x0 = o->transform().Position().x;
    RaycastHit hit;
    EXPECT_TRUE(physics.Raycast({x0 - 4, 5, 0}, Vector3::Down(), hit, 10, kAllLayers, true)) << "at -4";
    EXPECT_FALSE(physics.Raycast({x0 + 4, 5, 0}, Vector3::Down(), hit, 10, kAllLayers, true)) << "nothing at +4";
  }
}

}  // namespace
}  // namespace zx::test
