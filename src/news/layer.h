#pragma once

// The news layer reads the names of the layers it links as its own.
namespace nivola::snowman {
}
namespace nivola::weather {
}
namespace nivola::kit {
}
namespace nivola::core {
}
namespace nivola::texts {
}
namespace nivola::platform {
}
namespace nivola::news {
using namespace nivola::snowman;
using namespace nivola::weather;
using namespace nivola::kit;
using namespace nivola::core;
using namespace nivola::texts;
using namespace nivola::platform;
} // namespace nivola::news
