// The carrier send's descriptor document at its defaults, as the tools
// request hands it out.
#pragma once

#include <string>

namespace zqltest {

// Adjacent raw strings that join into one line of text without breaks. The program lines need the
// js delimiter, because a name such as "Bus 1 Thru (Default)" contains a parenthesis followed by a
// quote, which would end a plain raw string early. Each program lists five values, for parameters
// 0 to 4; meter, led and stat have none. In the last program, 3,1,1,40,20 means 3 dB gain, choice
// 1 of bus, which is "Bus 2", choice 1 of mon, which is "Mute", then 40 % tilt and 20 % drive.
inline const std::string kCarrierDocument =
    R"({"sdkTools":1,"name":"TAMBRIL Send","vendor":"QUORLAB","uniqueId":1364490323,)"
    R"("version":1001,"isInstrument":false,"mpe":false,"numInputs":2,"numOutputs":2,"params":[)"
    R"({"index":0,"id":"gain","name":"Send Gain","unit":"dB","kind":"float","min":-12,"max":18,)"
    R"("default":0,"skew":1,"log":false,"decimals":1,"choices":[]},)"
    R"({"index":1,"id":"bus","name":"Send Bus","unit":"","kind":"choice","min":0,"max":3,)"
    R"("default":0,"skew":1,"log":false,"decimals":2,"choices":["Bus 1","Bus 2","Bus 3","Bus 4"]},)"
    R"({"index":2,"id":"mon","name":"Track Out","unit":"","kind":"choice","min":0,"max":1,)"
    R"("default":0,"skew":1,"log":false,"decimals":2,"choices":["Thru","Mute"]},)"
    R"({"index":3,"id":"tilt","name":"Brighten","unit":"%","kind":"float","min":0,"max":100,)"
    R"("default":25,"skew":1,"log":false,"decimals":0,"choices":[]},)"
    R"({"index":4,"id":"drive","name":"Harmonics","unit":"%","kind":"float","min":0,"max":100,)"
    R"("default":0,"skew":1,"log":false,"decimals":0,"choices":[]},)"
    R"({"index":5,"id":"meter","name":"Signal","unit":"","kind":"int","min":0,"max":7,)"
    R"("default":0,"skew":1,"log":false,"decimals":0,"choices":[]},)"
    R"({"index":6,"id":"led","name":"Active","unit":"","kind":"int","min":0,"max":2,)"
    R"("default":0,"skew":1,"log":false,"decimals":0,"choices":[]},)"
    R"({"index":7,"id":"stat","name":"Status","unit":"","kind":"int","min":0,"max":999,)"
    R"("default":0,"skew":1,"log":false,"decimals":0,"choices":[]}],"programs":[)"
    R"js({"name":"Bus 1 Thru (Default)","values":[0,0,0,25,0]},)js"
    R"js({"name":"Bus 1 Send Only (Mute)","values":[3,0,1,40,20]},)js"
    R"js({"name":"Warm Pad Brightener","values":[4,0,1,75,45]},)js"
    R"js({"name":"Bus 2 Send Only (Mute)","values":[3,1,1,40,20]}]})js";

}  // namespace zqltest
