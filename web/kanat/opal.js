// Opal Şafak Kanatları: long pearly feathers whose colours drift through the dawn.
(window.veltoKanatlar ??= {}).opal = (() => {
  let doku = null;
  return {
    async hazirla(THREE) {
      if (doku) return;
      const t = document.createElement('canvas');
      t.width = t.height = 256;
      const c = t.getContext('2d');
      for (let i = 0; i < 9; i++) {
        c.save();
        c.translate(14, 128);
        c.rotate(-0.62 + i * 0.16);
        const uz = 230 - i * 14;
        const g = c.createLinearGradient(0, 0, uz, 0);
        g.addColorStop(0, '#fff7f0');
        g.addColorStop(0.35, `hsl(${(i * 40) % 360}, 90%, 85%)`);
        g.addColorStop(0.7, `hsl(${(i * 40 + 120) % 360}, 90%, 80%)`);
        g.addColorStop(1, '#ffffff');
        c.fillStyle = g;
        c.beginPath();
        c.moveTo(0, 0);
        c.quadraticCurveTo(uz * 0.5, -16, uz, 0);
        c.quadraticCurveTo(uz * 0.5, 16, 0, 0);
        c.fill();
        c.restore();
      }
      doku = new THREE.CanvasTexture(t);
      doku.colorSpace = THREE.SRGBColorSpace;
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const g = new THREE.PlaneGeometry(30, 30).translate(15, -4, 0);
      const m = new THREE.MeshLambertMaterial({ map: doku, alphaTest: 0.3, side: THREE.DoubleSide, emissive: 0x331a33 });
      const sol = new THREE.Mesh(g, m);
      const sag = new THREE.Mesh(g, m);
      sag.scale.x = -1;
      sol.castShadow = sag.castShadow = true;
      nesne.add(sol, sag);
      return {
        nesne,
        kare(t) {
          const a = 0.4 + Math.sin(t * 1.8) * 0.15;
          sol.rotation.y = a;
          sag.rotation.y = -a;
          m.color.setHSL((t * 0.05) % 1, 0.35, 0.85);
        },
      };
    },
  };
})();
