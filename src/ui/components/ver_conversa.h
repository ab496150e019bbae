#pragma once
// "Ver conversa" on a row of the dataset browser: the thread the row's
// comment belongs to, in reading order, in a window of its own.
#include <memory>

namespace corvela {

class NavegadorDataset;
class ProjectStore;

// Adds the action to the browser's rows (context menu). Without a project it adds nothing.
void oferecer_ver_conversa(NavegadorDataset* navegador, std::shared_ptr<ProjectStore> projeto);

}  // namespace corvela
