#pragma once

// The services of start/ that the application calls: the game library, the
// program's own screens and palette, the shell clicks and the import poll.
// The program's main installs them; tests give their own folder picker and
// file operations.

#include <memory>

#include "app/services.h"
#include "app/environment.h"
#include "start/folder_picker.h"
#include "start/import.h"

namespace tolvaran {

class StartServices : public AppServices {
 public:
  explicit StartServices(EnvLookup env, std::unique_ptr<FolderPicker> picker = std::make_unique<ZenityFolderPicker>(),
                         std::shared_ptr<ImportFiles> files = std::make_shared<ImportFiles>());

  std::vector<GameKind> imported_games(std::span<const GameKind> games) override;
  std::optional<std::filesystem::path> imported_data_dir(GameKind game) override;
  Palette content_manager_palette() override;
  void show_shell_screen(AppState& app) override;
  void shell_click(AppState& app) override;
  void shell_wheel(AppState& app, double dy, bool lines) override;
  void import_poll(AppState& app) override;
  std::optional<StartScreens> build_start_screens(const std::filesystem::path& data_dir,
                                                  const GameExecutable& exe) override;
  Canvas build_start_state(const StartScreens& screens) override;
  void show_start_screen(AppState& app) override;
  bool start_screen_click(AppState& app) override;
  void variant_dialog_click(AppState& app, const DialogPointer& pointer) override;
  bool load_scenario_from_folder(AppState& app, const std::filesystem::path& data_dir,
                                 const std::string& file) override;
  bool switch_game(AppState& app, GameKind game) override;

 private:
  EnvLookup env_;
  std::unique_ptr<FolderPicker> picker_;
  std::shared_ptr<ImportFiles> files_;
};

}  // namespace tolvaran
