// Bronz Çark Kanatları: bronze and copper gears turning against each other, fanned out like wings.
(window.veltoKanatlar ??= {}).cark = (() => {
  let malzemeler = null;
  function cark(THREE, r, disler, m) {
    const g = new THREE.Group();
    const teker = new THREE.Mesh(new THREE.CylinderGeometry(r, r, 1.4, 24), m);
    teker.rotation.x = Math.PI / 2;
    g.add(teker);
    for (let i = 0; i < disler; i++) {
      const a = (i / disler) * Math.PI * 2;
      const d = new THREE.Mesh(new THREE.BoxGeometry(1.6, 1.8, 1.4), m);
      d.position.set(Math.cos(a) * (r + 0.7), Math.sin(a) * (r + 0.7), 0);
      d.rotation.z = a;
      g.add(d);
    }
    const mil = new THREE.Mesh(new THREE.CylinderGeometry(r * 0.3, r * 0.3, 2, 12), malzemeler[2]);
    mil.rotation.x = Math.PI / 2;
    g.add(mil);
    g.traverse((o) => (o.castShadow = true));
    return g;
  }
  return {
    async hazirla(THREE) {
      if (malzemeler) return;
      malzemeler = [0xb0762a, 0xcd7f32, 0x5c3a12].map((r) => new THREE.MeshLambertMaterial({ color: r }));
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const carklar = [];
      for (const yon of [1, -1]) {
        const yan = new THREE.Group();
        [[4, 5, 8, 9], [3, 12, 14, 7], [2.5, 18, 6, 6], [3.5, 10, -2, 8], [2, 19, 18, 5]].forEach(([r, x, y, disler], i) => {
          const c = cark(THREE, r, disler, malzemeler[i % 2]);
          c.position.set(x * yon, y - 6, -1.5 - (i % 2) * 1.6);
          c.userData.hiz = (i % 2 ? -1 : 1) * yon * (6 / r);
          carklar.push(c);
          yan.add(c);
        });
        nesne.add(yan);
      }
      return {
        nesne,
        kare(t) {
          for (const c of carklar) c.rotation.z = t * 0.25 * c.userData.hiz;
        },
      };
    },
  };
})();
