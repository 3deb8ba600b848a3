#include <iostream>

#include "app/cli.h"
#include "app/demo.h"
#include "platform/render/register.h"
#include "platform/scene/register.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = zx::app::ParseCommandLine(args);
  if (!parsed) {
    std::cerr << "zentrax: " << parsed.error() << '\n';
    return zx::kExitBadInput;
  }
  const zx::app::CliOptions& cli = parsed.value();
  if (cli.showHelp) {
    std::cout << zx::app::HelpText();
    return zx::kExitOk;
  }
  if (cli.showVersion) {
    std::cout << "zentrax " << ZX_VERSION << '\n';
    return zx::kExitOk;
  }
  zx::RegisterSceneTypes();
  zx::RegisterRenderTypes();
  zx::app::RegisterAppTypes();
  return zx::RunGame(cli.run);
}
