// The entry of the interface's bundle (host/resources/bundle-ui.mjs): the
// launch document starts reading and parsing before the rest of the interface
// is evaluated, then the interface starts.
import '../open/launch-start.js';
import './main.js';
