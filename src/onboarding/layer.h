#pragma once

// The onboarding layer reads the names of the layers it links as its own.
namespace nivola::news {
}
namespace nivola::visitors {
}
namespace nivola::trees {
}
namespace nivola::decorations {
}
namespace nivola::wallpapers {
}
namespace nivola::snowman {
}
namespace nivola::kit {
}
namespace nivola::core {
}
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::onboarding {
using namespace nivola::news;
using namespace nivola::visitors;
using namespace nivola::trees;
using namespace nivola::decorations;
using namespace nivola::wallpapers;
using namespace nivola::snowman;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::onboarding
