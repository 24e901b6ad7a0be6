#pragma once

// The friends layer reads the names of the layers it links as its own.
namespace nivola::visitors {
}
namespace nivola::trees {
}
namespace nivola::snowman {
}
namespace nivola::network {
}
namespace nivola::kit {
}
namespace nivola::deskkit {
}
namespace nivola::weather {
}
namespace nivola::core {
}
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::friends {
using namespace nivola::visitors;
using namespace nivola::trees;
using namespace nivola::snowman;
using namespace nivola::network;
using namespace nivola::kit;
using namespace nivola::deskkit;
using namespace nivola::weather;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::friends
