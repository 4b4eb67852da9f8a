// N method calls on an object three classes below the one that defines most of its methods:
// an inherited method, an override and an inherited method that calls another.
function Base() { this.n = 0; }
Base.prototype.step = function(k) { this.n = (this.n + k) % 100003; return this.n; };
Base.prototype.twice = function(k) { return this.step(k) + this.step(1); };
Base.prototype.weight = function() { return 1; };
function Middle() { Base.call(this); }
Middle.prototype = Object.create(Base.prototype);
Middle.prototype.weight = function() { return 2; };
function Leaf() { Middle.call(this); }
Leaf.prototype = Object.create(Middle.prototype);
function Tip() { Leaf.call(this); }
Tip.prototype = Object.create(Leaf.prototype);
var t = new Tip();
var s = 0;
for (var i = 0; i < N; ++i) s = (s + t.twice(i % 7) + t.weight()) % 100003;
print(s * 1000 + t.n % 1000);
