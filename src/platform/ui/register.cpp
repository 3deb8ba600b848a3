/*
 * Makes the UI component types known to TypeRegistry in one call.
 */
#include "platform/ui/register.h"

#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/focus.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace zx {

// Graphic and LayoutGroup are absent: they are bases whose own Draw and Arrange do nothing. Notice
// is not listed either; its band is put together in code by Notice::Show.
void RegisterUiTypes() {
  TypeRegistry::Register<RectTransform>();
  TypeRegistry::Register<Canvas>();
  TypeRegistry::Register<Image>();
  TypeRegistry::Register<RawImage>();
  TypeRegistry::Register<Text>();
  TypeRegistry::Register<Mask>();
  TypeRegistry::Register<Button>();
  TypeRegistry::Register<Toggle>();
  TypeRegistry::Register<Slider>();
  TypeRegistry::Register<InputField>();
  TypeRegistry::Register<ScrollRect>();
  TypeRegistry::Register<HorizontalLayoutGroup>();
  TypeRegistry::Register<VerticalLayoutGroup>();
  TypeRegistry::Register<GridLayoutGroup>();
  TypeRegistry::Register<Animator>();
  TypeRegistry::Register<FocusFirst>();
}

}  // namespace zx
